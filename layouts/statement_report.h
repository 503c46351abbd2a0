#pragma once
// A statement report: the banded report engine's report plus the statement
// data every layout fills at the start of a run. The three layout classes
// derive from it; the launcher creates one per job through CreateReport.
#include <memory>
#include <string>

#include "layouts/engine/report.h"
#include "statement/statement_data.h"

namespace billprint {

enum class LayoutKind { None, PreprintedForm, FundTransaction, FundAccount };

class StatementReport : public Report, public StatementData {
 public:
  explicit StatementReport(const ReportDesign& design) : Report(design) {}

  // The print date as "yyyymmdd"; empty means today's date from the system clock.
  std::string FPrintDate;

 protected:
  // Today's date (or FPrintDate) formatted "yyyymmdd".
  std::string PrintDateText() const;
  // The six mailing-block labels of this report's design.
  MailingBlockLabels MailingLabels();
};

// The report of a layout kind; nullptr for LayoutKind::None.
std::unique_ptr<StatementReport> CreateReport(LayoutKind kind);

}  // namespace billprint
