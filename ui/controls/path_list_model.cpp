#include "ui/controls/path_list_model.h"

namespace ui {

PathListModel::PathListModel(Order order, QObject* parent)
    : QAbstractListModel(parent), order_(order) {}

int PathListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has rows.
  return parent.isValid() ? 0 : rows_.Count();
}

QVariant PathListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
    return QVariant();
  }
  return QString::fromStdString(rows_.At(index.row()));
}

int PathListModel::Add(const std::string& row) {
  const int index = order_ == Order::Sorted ? rows_.SortedPosition(row) : rows_.Count();
  beginInsertRows(QModelIndex(), index, index);
  rows_.Insert(index, row);
  endInsertRows();
  return index;
}

void PathListModel::Delete(int index) {
  beginRemoveRows(QModelIndex(), index, index);
  rows_.Erase(index);
  endRemoveRows();
}

void PathListModel::Clear() {
  beginResetModel();
  rows_.Clear();
  endResetModel();
}

}  // namespace ui
