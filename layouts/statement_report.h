#pragma once
// A statement report: the banded report engine's report plus the statement
// data every layout fills at the start of a run. The three layout classes
// derive from it; the launcher creates one per job through CreateReport.
#include <memory>
#include <string>
#include <string_view>

#include "layouts/engine/report.h"
#include "statement/statement_data.h"

namespace billprint {

// The title of every statement (UTF-8): the print job's name and the preview's caption.
inline constexpr std::string_view kStatementTitle = "开放式基金 对账单";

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
