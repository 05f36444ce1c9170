/*
 * Serves rows to the view from one chunked store, with a second store of reasons that must match
 * it index by index once in use. Each change is made between Qt's begin and end calls, so attached
 * views learn of it in step.
 */
#include "ui/controls/path_list_model.h"

namespace ui {

PathListModel::PathListModel(Order order, QObject* parent)
    : QAbstractListModel(parent), order_(order) {}

int PathListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has rows.
  return parent.isValid() ? 0 : rows_.Count();
}

QVariant PathListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return QVariant();
  if (role == Qt::DisplayRole) return QString::fromStdString(rows_.At(index.row()));
  if (role == Qt::ToolTipRole && keeps_reasons_ && !reasons_.At(index.row()).empty()) {
    return QString::fromStdString(reasons_.At(index.row()));
  }
  return QVariant();
}

int PathListModel::Add(const std::string& row, const std::string& reason) {
  if (!reason.empty() && !keeps_reasons_) {
    // Earlier rows get empty reasons first: with three plain rows, indices 0 to 2 are filled
    // before the new reason goes in at its row's index.
    for (int i = 0; i < rows_.Count(); ++i) reasons_.Insert(i, std::string());
    keeps_reasons_ = true;
  }
  // The position is needed before the insertion, since beginInsertRows must announce it.
  const int index = order_ == Order::Sorted ? rows_.SortedPosition(row) : rows_.Count();
  beginInsertRows(QModelIndex(), index, index);
  rows_.Insert(index, row);
  if (keeps_reasons_) reasons_.Insert(index, reason);
  endInsertRows();
  return index;
}

std::string PathListModel::Reason(int index) const {
  return keeps_reasons_ ? reasons_.At(index) : std::string();
}

void PathListModel::Delete(int index) {
  beginRemoveRows(QModelIndex(), index, index);
  rows_.Erase(index);
  if (keeps_reasons_) reasons_.Erase(index);
  endRemoveRows();
}

void PathListModel::Clear() {
  beginResetModel();
  rows_.Clear();
  reasons_.Clear();
  // Rows added after a clear keep no reasons until one brings a reason again.
  keeps_reasons_ = false;
  endResetModel();
}

}  // namespace ui
