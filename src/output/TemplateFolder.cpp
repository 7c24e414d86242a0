// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/TemplateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lumora::output {
namespace {

QString ProgramFolder() {
  // Works before (and without) an application object, which the command line may not make.
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString resolved = self.canonicalFilePath();
  if (!resolved.isEmpty()) return QFileInfo(resolved).absolutePath();
  return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath()
                                                 : QDir::currentPath();
}

}  // namespace

QString DefaultTemplateFolder() {
  const QString program = ProgramFolder();
  const QString beside = QDir::cleanPath(program + QStringLiteral("/Templates"));
  if (QFileInfo(beside).isDir()) return beside;
  return QDir::cleanPath(program + QStringLiteral("/../share/lumora/Templates"));
}

}  // namespace lumora::output
