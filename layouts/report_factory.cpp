/*
 * Maps a layout kind to its parts: CreateReport builds a new report that the caller owns, and
 * BindingsOf hands out a pointer to bindings the caller does not own.
 */
#include "layouts/report_factory.h"

#include "layouts/fund_account_design.h"
#include "layouts/fund_account_report.h"
#include "layouts/fund_transaction_design.h"
#include "layouts/fund_transaction_report.h"
#include "layouts/preprinted_form_design.h"
#include "layouts/preprinted_form_report.h"

namespace billprint {

std::unique_ptr<StatementReport> CreateReport(LayoutKind kind) {
  // Neither switch has a default, so compiler switch warnings can point out a kind that lacks a
  // case; a value that matches none reaches the nullptr at the end.
  switch (kind) {
    case LayoutKind::PreprintedForm:
      return std::make_unique<TfrmBillPrintSCDZD>();
    case LayoutKind::FundTransaction:
      return std::make_unique<TfrmBillPrintJJJYDZD>();
    case LayoutKind::FundAccount:
      return std::make_unique<TfrmBillPrintJJZHDZD>();
    case LayoutKind::None:
      break;
  }
  return nullptr;
}

const LayoutBindings* BindingsOf(LayoutKind kind) {
  switch (kind) {
    case LayoutKind::PreprintedForm:
      return &PreprintedFormBindings();
    case LayoutKind::FundTransaction:
      return &FundTransactionBindings();
    case LayoutKind::FundAccount:
      return &FundAccountBindings();
    case LayoutKind::None:
      break;
  }
  return nullptr;
}

}  // namespace billprint
