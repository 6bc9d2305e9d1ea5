#pragma once
// What the command buttons' exchanges take from outside.

// How long the calibration waits for each of its reply lines: CalibrateReadTimeoutMs. Only the
// tests change it, so that a silent instrument's three waits are not sat out in full.
extern int CalibrationReplyWaitMs;
