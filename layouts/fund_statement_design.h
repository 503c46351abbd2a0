// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fund statements (layout kinds "1" and "2") share one design: title
// band, continuation header, holdings list, transaction list with the notes
// block, page footer. A layout gives what differs as this geometry; the rest
// is written once in fund_statement_design.cpp.
#include <string_view>
#include <vector>

#include "engine/design.h"
#include "layouts/design_fragments.h"
#include "layouts/layout_bindings.h"

namespace billprint {

// Where the account block's three labels stand in a band (layout pixels):
// fund account, investor name, print date.
struct AccountBlock {
  int accountLeft, accountTop;
  int investorLeft, investorTop;
  int printDateLeft, printDateTop;
};

struct FundStatementGeometry {
  AccountBlock titleAccount;         // labfundacco1, labinvestor1, qrlblPrintDate
  AccountBlock continuationAccount;  // labfundacco3, labinvestor2, labprintdate2

  // Holdings list: caption row QRBand3, row band QRBand4, footer qrbnd1.
  std::vector<design::GridColumn> holdings;
  std::vector<std::string_view> holdingCaptionCells;
  std::vector<std::string_view> holdingCaptionLabels;
  int holdingCaptionBandHeight;  // the caption cells are 29 px high
  int holdingRowBandHeight;
  int holdingRowCellHeight;
  int holdingRuleWidth;  // qrshpcustname1

  // Transaction list: caption row in QRBand10 and in the continuation header
  // QRBand6, row band QRBand7, footer qrbnd2 with the notes.
  std::vector<design::GridColumn> trades;
  std::vector<std::string_view> tradeCaptionCells;   // QRBand10
  std::vector<std::string_view> tradeCaptionLabels;  // QRBand10
  std::vector<std::string_view> continuationCaptionCells;
  std::vector<std::string_view> continuationCaptionLabels;
  int continuationCaptionTop;
  int continuationCaptionHeight;
  int tradeCaptionLabelHeight;
  int notesBandHeight;
  int notesRuleWidth;  // qrshpcustname2
  int firstNoteLeft;
  std::string_view firstNoteCaption;
};

ReportDesign FundStatementDesign(const FundStatementGeometry& geometry);
// Print date, header fields 7, 10, 30 and 31, and both lists.
LayoutBindings FundStatementBindings(const FundStatementGeometry& geometry);

}  // namespace billprint
