#pragma once
// Jobs of the reports' tests: two, three and four cylinders, both methods, fields missing, a
// step never captured, and none captured at all.
#include "balance/model/job.h"

// A settled capture of the step, its difference within the tolerance given (Pa) or not.
Capture capture(int step, const char* time, double left, double right, double rpm,
                double temperature, double tolerance = 500);

Job twoCylinders();
// Four cylinders in pairs, one capture taken too fast and another unsettled.
Job fourInPairs();
// Four cylinders against cylinder 1, in mmHg, the engine cold at the first capture.
Job fourAgainstReference();
// No vehicle, customer or mechanic, and the third cylinder's step never captured.
Job threeWithGaps();
Job noCapture();
