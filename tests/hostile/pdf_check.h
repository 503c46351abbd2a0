// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a PDF file is whole: qpdf finds no damage and poppler reads it.
#include <string>

namespace billprint::hostile {

// Empty when the file at path is a complete PDF of pages pages (any number
// when pages < 0); otherwise what is wrong with it.
std::string PdfProblem(const std::string& path, int pages = -1);

}  // namespace billprint::hostile
