#include "balance/model/draw_policy.h"

DrawPlan DrawPolicy::plan(double now, uint64_t readings, int state) {
    bool quiet = now - lastFrame_ >= QuietFrameSeconds;
    bool graphDue = now - lastGraph_ >= 1.0 / GraphsPerSecond;
    DrawPlan plan;
    plan.graph = all_ || (graphDue && (readings != readingsInGraph_ || quiet));
    plan.texts = plan.graph || state != stateShown_;
    plan.bar = plan.texts || readings != readingsInBar_ || quiet;
    all_ = false;
    if (plan.bar) {
        lastFrame_ = now;
        readingsInBar_ = readings;
    }
    if (plan.graph) {
        lastGraph_ = now;
        readingsInGraph_ = readings;
    }
    stateShown_ = state;
    return plan;
}
