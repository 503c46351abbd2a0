#pragma once
// The report font "新宋体" and the installed faces that stand in for it.
#include <QFont>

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

}  // namespace billprint
