/*
 * Creates one empty table for each catalogue shape and fills them from the text files of a folder,
 * looking tables up by name.
 */
#include "sandbox/SandboxDataSet.h"

#include <QFile>
#include <QString>

SandboxDataSet::SandboxDataSet() {
  for (const TableShape& shape : CatalogueShapes()) tables_[shape.name] = std::make_unique<SandboxTable>(shape);
}

SandboxTable* SandboxDataSet::Table(std::string_view name) {
  const auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : it->second.get();
}

const SandboxTable* SandboxDataSet::Table(std::string_view name) const {
  const auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : it->second.get();
}

bool SandboxDataSet::LoadFolder(const std::string& folder, std::string* error) {
  // Files are read in catalogue order and loading ends at the first failure, so later tables stay
  // unread. Table cannot return null here, because the constructor made a table for each of these
  // shapes.
  for (const TableShape& shape : CatalogueShapes()) {
    QFile file(QString::fromStdString(folder + "/" + shape.name + ".txt"));
    if (!file.exists()) continue;
    if (!file.open(QIODevice::ReadOnly)) {
      if (error) *error = "cannot read " + file.fileName().toStdString();
      return false;
    }
    const QByteArray text = file.readAll();
    if (!Table(shape.name)->LoadText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), error))
      return false;
  }
  return true;
}
