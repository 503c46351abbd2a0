// SPDX-License-Identifier: Apache-2.0
// billprint-batch: renders many print job files to PDF files on every
// processor, for e-statement runs; see batch_options.cpp for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "billprint_version.h"
#include "programs/billprint-batch/batch_exit_status.h"
#include "programs/billprint-batch/batch_options.h"
#include "programs/billprint-batch/batch_run.h"
#include "render/render_options.h"

int main(int argc, char** argv) {
  billprint::BatchOptions options;
  try {
    options = billprint::ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const billprint::UsageError& error) {
    std::fputs(billprint::UsageLine("billprint-batch", error.what()).c_str(), stderr);
    return billprint::kBatchExitUsage;
  }
  if (options.help) {
    std::fputs(billprint::kBatchUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("billprint-batch %s\n%s\n", BILLPRINT_VERSION, billprint::kLicenceLine);
    return 0;
  }
  return billprint::RunBatch(options);
}
