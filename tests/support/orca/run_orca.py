"""Runs Debian's Orca (/usr/bin/orca) with the given arguments, on the bus of the test's own.

As a user runs it, except that it leaves the user's other Orcas alone: Orca itself refuses to
start while another Orca of the same user runs, and --replace kills them all, whichever session
they are in. Each test's Orca is on a bus of its own, so the check is left out, and the process
keeps its own name, so that no other Orca finds this one.
"""
import runpy
import sys

sys.argv = ["orca"] + sys.argv[1:]
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
launcher["main"].__globals__["setProcessName"] = lambda name: None
sys.exit(launcher["main"]())
