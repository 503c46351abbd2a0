#include "layouts/output/print_job_submission.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include "common/billprint_error.h"

namespace billprint {

void SubmitPrintJob(const QString& printer, const QString& jobName, const QString& pdfPath) {
  QProcess lp;
  lp.setProcessChannelMode(QProcess::SeparateChannels);
  lp.start(
      QStringLiteral("lp"),
      {QStringLiteral("-d"), printer, QStringLiteral("-t"), jobName, QStringLiteral("-n"),
       QStringLiteral("1"), QStringLiteral("-o"), QStringLiteral("media=A4"), QStringLiteral("-o"),
       QStringLiteral("sides=one-sided"), QStringLiteral("--"), pdfPath});
  const std::string where =
      "The print job could not be sent to the printer " + printer.toStdString();
  if (!lp.waitForStarted(10000)) {
    throw BillprintError(where + ": " + lp.errorString().toStdString());
  }
  lp.closeWriteChannel();
  if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    QString reason = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (reason.isEmpty()) reason = lp.errorString();
    throw BillprintError(where + ": " + reason.toStdString());
  }
}

}  // namespace billprint
