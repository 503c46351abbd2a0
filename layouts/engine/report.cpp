#include "layouts/engine/report.h"

#include <utility>

#include "layouts/engine/gbk_codec.h"
#include "layouts/engine/page_flow.h"
#include "statement/billprint_error.h"

namespace billprint {
namespace {

// The list a band prints its rows from. The report holds its tables
// read-only, but walking a list moves the table's cursor (a list's handlers
// and the cells read the current record), as the owner of the table expects.
RecordTable* ListTable(const Band& band) { return const_cast<RecordTable*>(band.DataSet()); }

}  // namespace

Report::Report(const ReportDesign& design) : title_(Utf8ToGbk(design.title)) {
  bands_.reserve(design.bands.size());
  for (const BandDesign& bandDesign : design.bands) {
    Band& band = *bands_.emplace_back(std::make_unique<Band>(bandDesign));
    bandsByName_.try_emplace(band.Name(), &band);
    for (const std::unique_ptr<Component>& component : band.Components()) {
      componentsByName_.try_emplace(component->Name(), component.get());
    }
  }
}

Report::~Report() = default;

Band& Report::BandByName(std::string_view name) {
  const auto found = bandsByName_.find(name);
  if (found == bandsByName_.end()) {
    throw BillprintError("Report has no band named " + std::string(name));
  }
  return *found->second;
}

Component& Report::ComponentByName(std::string_view name) {
  const auto found = componentsByName_.find(name);
  if (found == componentsByName_.end()) {
    throw BillprintError("Report has no component named " + std::string(name));
  }
  return *found->second;
}

RenderedReport Report::Run() {
  RenderedReport rendered;
  Run([&rendered](Page& page) { rendered.pages.push_back(std::move(page)); });
  rendered.title = title_;
  return rendered;
}

void Report::Run(const PageSink& onPage) {
  bool printReport = true;
  QuickRepBeforePrint(printReport);
  if (!printReport) return;

  PageFlow flow(bands_, onPage);
  for (const BandType type : {BandType::Title, BandType::Detail}) {
    for (const std::unique_ptr<Band>& band : bands_) {
      if (band->Type() == type) flow.Place(*band);
    }
  }
  for (const std::unique_ptr<Band>& band : bands_) {
    if (band->Type() != BandType::SubDetail) continue;
    const BandDesign& design = band->Design();
    if (!design.headerBand.empty()) flow.Place(BandByName(design.headerBand));
    RecordTable* table = ListTable(*band);
    if (table != nullptr) table->First();
    if (table == nullptr || table->Eof()) {
      // An empty list still prints one row, with empty data cells.
      flow.Place(*band, /*emptyRow=*/true);
    } else {
      for (; !table->Eof(); table->Next()) flow.Place(*band);
    }
    if (!design.footerBand.empty()) flow.Place(BandByName(design.footerBand));
  }
  flow.Finish();
}

}  // namespace billprint
