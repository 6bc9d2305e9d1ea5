/*
 * Builds the jobs that the report tests read, from pressures picked to fall on a known side of the
 * tolerance. One function derives each capture's figures from its raw values, and the jobs put
 * cylinders, units and conditions around the captures. Two of the jobs start from a copy of the
 * two-cylinder one, so a change there reaches them too, and with them the cells, times and graph
 * points the tests expect.
 */
#include "tests/balance/model/report_jobs.h"

#include <cmath>

#include "balance/model/units.h"

Capture capture(int step, const char* time, double left, double right, double rpm,
                double temperature, double tolerance) {
    Capture taken;
    taken.step = step;
    taken.time = time;
    taken.left = left;
    taken.right = right;
    taken.difference = left - right;
    taken.percent = percentOfMean(taken.difference, left, right);
    taken.rpm = rpm;
    taken.temperature = temperature;
    taken.settled = true;
    // The size counts, not the sign, and a difference equal to the tolerance is within it: 52000 -
    // 51180 = 820 is out of 500. The job's settings are not read here, so a job with another
    // tolerance must pass it along.
    taken.withinTolerance = std::abs(taken.difference) <= tolerance;
    return taken;
}

Job twoCylinders() {
    Job job;
    job.vehicle = "Škoda Felicia 1.3 MPI, 2AB 1234";
    job.customer = "Jiří Dvořák";
    job.mechanic = "Petr Říha";
    job.captures = {capture(0, "2027-01-04 10:15:30", 52000, 51180, 1000, 85),
                    capture(0, "2027-01-04 10:16:10", 51900, 51600, 990, 86),
                    capture(0, "2027-01-04 10:16:40", 51700, 51580, 1010, 86)};
    return job;
}

Job fourInPairs() {
    Job job = twoCylinders();
    job.settings.cylinders = 4;
    job.settings.conditions = {950.0, 1050.0, 80.0};
    job.captures.push_back(capture(1, "2027-01-04 10:18:02", 50200, 51100, 1180, 87));
    job.captures.push_back(capture(1, "2027-01-04 10:19:15", 51000, 51200, 1000, 88));
    job.captures.push_back(capture(2, "2027-01-04 10:21:40", 51580, 51000, 1020, 88));
    // This must come straight after its own push, since back() is the capture just added.
    job.captures.back().settled = false;
    job.captures.push_back(capture(2, "2027-01-04 10:22:30", 51580, 51400, 1000, 89));
    return job;
}

Job fourAgainstReference() {
    Job job;
    job.vehicle = "Yamaha XJ 900";
    job.customer = "Zdeňka Šťastná";
    job.settings.cylinders = 4;
    job.settings.method = CylinderMethod::Reference;
    job.settings.unit = PressureUnit::mmHg;
    job.settings.tolerancePascals = 400;
    job.settings.conditions.leastTemperature = 70.0;
    job.captures = {capture(0, "2027-01-05 08:00:00", 40000, 40100, 1100, 60, 400),
                    capture(1, "2027-01-05 08:02:00", 40000, 40600, 1100, 75, 400),
                    capture(1, "2027-01-05 08:03:00", 40000, 40200, 1100, 76, 400),
                    capture(2, "2027-01-05 08:05:00", 40000, 39900, 1100, 77, 400)};
    return job;
}

Job threeWithGaps() {
    Job job;
    job.settings.cylinders = 3;
    job.settings.unit = PressureUnit::Pa;
    // The one capture differs by 300 Pa, within the tolerance, so the missing step alone accounts
    // for the mark the tests expect.
    job.captures = {capture(0, "2027-01-06 14:00:00", 45000, 44700, 1000, 90)};
    return job;
}

Job noCapture() {
    Job job = twoCylinders();
    job.captures.clear();
    return job;
}
