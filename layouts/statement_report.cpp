#include "layouts/statement_report.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace billprint {

std::string StatementReport::PrintDateText() const {
  if (!FPrintDate.empty()) return FPrintDate;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

MailingBlockLabels StatementReport::MailingLabels() {
  MailingBlockLabels labels;
  labels.LabZipCode = &ComponentByName("LabZipCode");
  labels.LabAddress1 = &ComponentByName("LabAddress1");
  labels.LabAddress2 = &ComponentByName("LabAddress2");
  labels.LabAddress3 = &ComponentByName("LabAddress3");
  labels.LabSJRName1 = &ComponentByName("LabSJRName1");
  labels.LabSJRName2 = &ComponentByName("LabSJRName2");
  return labels;
}

}  // namespace billprint
