// SPDX-License-Identifier: Apache-2.0
#pragma once
// How one job of a statement run ended, and its one spelling in reports
// and between a run and its workers.
#include <optional>
#include <string_view>

namespace billprint {

enum class JobStatus {
  Printed,   // the PDF was written and put in place
  Skipped,   // a PDF from an earlier run was there already
  Failed,    // the job failed; no PDF was put in place
  NoLayout,  // line 0 names no layout: nothing to render
  Replaced,  // an earlier run's PDF, made from other job content, was made again
};

// "printed", "skipped", "failed", "no-layout", "replaced".
constexpr std::string_view JobStatusName(JobStatus status) {
  switch (status) {
    case JobStatus::Printed:
      return "printed";
    case JobStatus::Skipped:
      return "skipped";
    case JobStatus::Failed:
      return "failed";
    case JobStatus::NoLayout:
      return "no-layout";
    case JobStatus::Replaced:
      return "replaced";
  }
  return "failed";
}

// The status a name spells, nullopt for any other text.
constexpr std::optional<JobStatus> JobStatusNamed(std::string_view name) {
  for (const JobStatus status : {JobStatus::Printed, JobStatus::Skipped, JobStatus::Failed,
                                 JobStatus::NoLayout, JobStatus::Replaced}) {
    if (JobStatusName(status) == name) return status;
  }
  return std::nullopt;
}

}  // namespace billprint
