// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exit statuses of billprint, which tell the calling application what
// became of the statement.
namespace billprint {

inline constexpr int kExitDone = 0;       // printed or previewed
inline constexpr int kExitFailed = 1;     // the job failed (the job file is kept until closing)
inline constexpr int kExitUsage = 2;      // billprint's own options used wrongly
inline constexpr int kExitNoLayout = 3;   // line 0 names no layout: nothing printed, file deleted
inline constexpr int kExitCancelled = 4;  // the user cancelled the print: nothing was sent

}  // namespace billprint
