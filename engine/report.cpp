// SPDX-License-Identifier: Apache-2.0
#include "engine/report.h"

#include <utility>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "engine/page_flow.h"

namespace billprint {
namespace {

// Builds a report from its design, refuses a design whose names do not fit together, and runs the
// report into pages. The constructor fills the band list and two name maps, then checks the list
// bands, so a run can fetch a list's header and footer by name. A run places bands through one
// PageFlow and steps each list's data set row by row. The overload that returns a RenderedReport
// only collects the pages that the streaming one hands out.
[[noreturn]] void DesignError(const std::string& message) {
  throw BillprintError("Report design: " + message);
}

// A list band's header or footer: a band of the report of the given type.
void CheckListPart(const std::unordered_map<std::string_view, Band*>& bands, const BandDesign& list,
                   std::string_view part, BandType type, std::string_view what) {
  // An empty name means the list has no such part, which is allowed.
  if (part.empty()) return;
  const auto found = bands.find(part);
  if (found == bands.end()) {
    DesignError("list band " + std::string(list.name) + " names a missing " + std::string(what) +
                " " + std::string(part));
  }
  if (found->second->Type() != type) {
    DesignError("list band " + std::string(list.name) + " names " + std::string(part) + " as its " +
                std::string(what) + ", which is no " + std::string(what));
  }
}

}  // namespace

Report::Report(const ReportDesign& design) : title_(Utf8ToGbk(design.title)) {
  bands_.reserve(design.bands.size());
  for (const BandDesign& bandDesign : design.bands) {
    // Each band is a heap object of its own, so the pointers kept in the name map stay valid while
    // bands_ grows.
    Band& band = *bands_.emplace_back(std::make_unique<Band>(bandDesign));
    if (!bandsByName_.try_emplace(band.Name(), &band).second) {
      DesignError("band " + std::string(band.Name()) + " appears twice");
    }
    for (const std::unique_ptr<Component>& component : band.Components()) {
      // One map serves the components of all bands, so a name may not recur even in another band.
      // Bands have a separate map, so a band and a component may share a name.
      if (!componentsByName_.try_emplace(component->Name(), component.get()).second) {
        DesignError("component " + std::string(component->Name()) + " appears twice");
      }
    }
  }
  // This waits until every band is in the map, because a list may name a band that comes later in
  // the design.
  CheckListBands();
}

void Report::CheckListBands() const {
  std::unordered_map<std::string_view, int> owners;  // group band -> list bands naming it
  for (const std::unique_ptr<Band>& band : bands_) {
    const BandDesign& design = band->Design();
    if (band->Type() != BandType::SubDetail) continue;
    CheckListPart(bandsByName_, design, design.headerBand, BandType::GroupHeader, "group header");
    CheckListPart(bandsByName_, design, design.footerBand, BandType::GroupFooter, "group footer");
    for (const std::string_view part : {design.headerBand, design.footerBand}) {
      // A count starts at 0, so the first list to name a band makes it 1 and a second makes it 2,
      // which is refused.
      if (!part.empty() && ++owners[part] > 1) {
        DesignError("group band " + std::string(part) + " belongs to two list bands");
      }
    }
  }
  // A second pass is needed because a group band may stand before the list that names it.
  for (const std::unique_ptr<Band>& band : bands_) {
    const bool group =
        band->Type() == BandType::GroupHeader || band->Type() == BandType::GroupFooter;
    if (group && !owners.contains(band->Name())) {
      DesignError("group band " + std::string(band->Name()) + " belongs to no list band");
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

Band* Report::FindBand(std::string_view name) {
  const auto found = bandsByName_.find(name);
  return found == bandsByName_.end() ? nullptr : found->second;
}

Component* Report::FindComponent(std::string_view name) {
  const auto found = componentsByName_.find(name);
  return found == componentsByName_.end() ? nullptr : found->second;
}

RenderedReport Report::Run() {
  RenderedReport rendered;
  Run([&rendered](Page& page) { rendered.pages.push_back(std::move(page)); });
  // The title is set even when the handler called off the run and there are no pages.
  rendered.title = title_;
  return rendered;
}

void Report::Run(const PageSink& onPage) {
  bool printReport = true;
  QuickRepBeforePrint(printReport);
  if (!printReport) return;

  PageFlow flow(bands_, onPage);
  // Every title band goes before any detail band, whatever their order in the design; within one
  // type the design order holds.
  for (const BandType type : {BandType::Title, BandType::Detail}) {
    for (const std::unique_ptr<Band>& band : bands_) {
      if (band->Type() == type) flow.Place(*band);
    }
  }
  for (const std::unique_ptr<Band>& band : bands_) {
    if (band->Type() != BandType::SubDetail) continue;
    const BandDesign& design = band->Design();
    // The header goes first, so its BeforePrint runs before the data set is moved to its first
    // record.
    if (!design.headerBand.empty()) flow.Place(BandByName(design.headerBand));
    DataSet* table = band->DataSet();
    if (table != nullptr) table->First();
    if (table == nullptr || table->Eof()) {
      // An empty list still prints one row, with empty data cells.
      flow.Place(*band, /*emptyRow=*/true);
    } else {
      // The row is placed before Next, so BeforePrint sees the current record; three records place
      // the band three times.
      for (; !table->Eof(); table->Next()) flow.Place(*band);
    }
    if (!design.footerBand.empty()) flow.Place(BandByName(design.footerBand));
  }
  flow.Finish();
}

}  // namespace billprint
