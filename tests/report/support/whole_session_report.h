#pragma once

#include "report/report_layout.h"
#include "report/session_report.h"
#include "sessionlog/recorded_session.h"

namespace veltrow::report {

// The report and its charts made from the whole session in memory, as before the one streaming
// pass: the reference the streaming report is held to.
SessionReport wholeSessionReport(const RecordedSession& session, const ReportSource& source);
ReportCharts wholeSessionCharts(const RecordedSession& session, const SessionReport& report,
                                PaperSize paper);

}  // namespace veltrow::report
