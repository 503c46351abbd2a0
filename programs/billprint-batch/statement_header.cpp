// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/statement_header.h"

#include <exception>

#include "job/render_job.h"
#include "render/statement_passwords.h"

namespace billprint {
namespace {

// Copies the index's fields out of a loaded job's header record. The overload taking a path loads
// the job itself and hands it to the other one, so both fill the fields alike.
constexpr int kInvestorNameField = 7;
constexpr int kPeriodStartField = 30;
constexpr int kPeriodEndField = 31;

}  // namespace

StatementHeader ReadStatementHeader(const RenderJob& job) {
  StatementHeader header;
  header.known = true;
  header.account = job.HeaderField(kFundAccountField);
  header.investor = job.HeaderField(kInvestorNameField);
  header.periodStart = job.HeaderField(kPeriodStartField);
  header.periodEnd = job.HeaderField(kPeriodEndField);
  // A job may have no layout; the name then stays empty while the header still counts as known.
  if (job.Layout() != nullptr) header.layout = job.Layout()->name;
  return header;
}

StatementHeader ReadStatementHeader(const std::string& path, char delimiter, char quote) {
  try {
    ReportParameters parameters;
    parameters.delimiter.assign(1, delimiter);
    parameters.quote.assign(1, quote);
    const RenderJob job(path, parameters);
    return ReadStatementHeader(job);
  } catch (const std::exception&) {
    // A default StatementHeader has known false, which is how callers tell a failed load.
    return {};
  }
}

}  // namespace billprint
