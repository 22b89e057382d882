#include "sandbox/SandboxDataSet.h"

#include <QFile>
#include <QString>

#include <cctype>

namespace {

std::string Lower(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

SandboxDataSet::SandboxDataSet() {
  for (const TableShape& shape : CatalogueShapes()) tables_[Lower(shape.name)] = std::make_unique<SandboxTable>(shape);
}

SandboxTable* SandboxDataSet::Table(std::string_view name) {
  const auto it = tables_.find(Lower(name));
  return it == tables_.end() ? nullptr : it->second.get();
}

const SandboxTable* SandboxDataSet::Table(std::string_view name) const {
  const auto it = tables_.find(Lower(name));
  return it == tables_.end() ? nullptr : it->second.get();
}

bool SandboxDataSet::LoadFolder(const std::string& folder, std::string* error) {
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
