/*
 * Gathers points into polylines and dots; finish() closes the open line and comes last, as it
 * moves the trace out.
 */
#include "ui/logic/chart_geometry.h"

#include <utility>

namespace veltrow {

void TraceBuilder::add(ChartPoint point, bool joined) {
  if (!joined) flush();
  current_.push_back(point);
  trace_.dots.push_back(point);
}

void TraceBuilder::flush() {
  if (current_.size() >= 2) trace_.lines.push_back(std::move(current_));
  current_.clear();
}

ChartTrace TraceBuilder::finish() {
  flush();
  return std::move(trace_);
}

}  // namespace veltrow
