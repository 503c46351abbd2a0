// SPDX-License-Identifier: Apache-2.0
#pragma once
// billprint --alignment-page: prints the pre-printed form's alignment page
// (layouts/alignment_page.h) on the queue a statement would go to, moved by
// the offsets a statement of that layout gets there.
namespace billprint {

// Prints the page; says on standard output where it went, or on standard
// error ("billprint: MESSAGE") why not. Returns the exit status. Needs a
// QApplication.
int PrintAlignmentPage(bool showProgress);

}  // namespace billprint
