/*
 * Plans each frame by nesting: drawing the graph brings the texts, and drawing the texts brings
 * the bar. A changed look thus redraws texts and bar without waiting for the graph.
 */
#include "balance/model/draw_policy.h"

DrawPlan DrawPolicy::plan(double now, uint64_t readings, const ShownLook& look) {
    bool quiet = now - lastFrame_ >= QuietFrameSeconds;
    bool graphDue = now - lastGraph_ >= 1.0 / GraphsPerSecond;
    DrawPlan plan;
    plan.graph = all_ || (graphDue && (readings != readingsInGraph_ || quiet));
    plan.texts = plan.graph || look != lookShown_;
    plan.bar = plan.texts || readings != readingsInBar_ || quiet;
    // The request holds for one plan only.
    all_ = false;
    if (plan.bar) {
        lastFrame_ = now;
        readingsInBar_ = readings;
    }
    if (plan.graph) {
        lastGraph_ = now;
        readingsInGraph_ = readings;
    }
    lookShown_ = look;
    return plan;
}
