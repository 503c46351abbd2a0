// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report font "新宋体" and the installed faces that stand in for it.
#include <QFont>
#include <QRawFont>

class QPaintDevice;

namespace billprint {

// The family every report text is drawn in.
inline constexpr char kReportFontFamily[] = "新宋体";

// Maps "新宋体" (and its other names NSimSun, 宋体, SimSun) to the installed
// Ming faces, "AR PL UMing CN" first, then "Noto Serif CJK SC". Done once per
// process; needs the QGuiApplication.
void InstallReportFontSubstitutes();

// The report font at the given size (points) and weight.
QFont ReportFont(int pointSize, bool bold);

// Opens the report font's face ahead of the job. The font engine reads a
// part of the font file once per process: when it opens the face, and when
// it first draws an outline (the auto-hinter measures the face then). With a
// large CJK font that is about 4 MB of the file mapped at once; opened here,
// before a long job's data is in memory, it never comes on top of it, and
// the file's pages are let go again. The face stays open while the returned
// font lives. Needs the QGuiApplication.
QRawFont OpenReportFont();

}  // namespace billprint
