/*
 * Keeps rows in RowChunks and adds the list rules on top: where a row goes, who is told, and what
 * a bad index does.
 */
#include "engine/rows/row_list.h"

#include <stdexcept>
#include <utility>

namespace engine {

RowList::RowList(Order order, AddWatch onAdd) : order_(order), onAdd_(std::move(onAdd)) {}

void RowList::Clear() {
  rows_.Clear();
  itemIndex_ = -1;
}

void RowList::Add(const std::string& row) { AddWithReason(row, std::string()); }

void RowList::AddWithReason(const std::string& row, const std::string& reason) {
  const int place = order_ == Order::Sorted ? rows_.SortedPosition(row) : rows_.Count();
  rows_.Insert(place, row);
  // Called after the insertion, so the watcher finds the row already in the list.
  if (onAdd_) onAdd_(row, reason);
}

void RowList::Delete(int index) {
  if (index >= 0 && index < rows_.Count()) rows_.Erase(index);
}

int RowList::Count() const { return rows_.Count(); }

const std::string& RowList::Row(int index) const {
  // RowChunks::At only asserts its range, so the check has to be made here.
  if (index < 0 || index >= rows_.Count()) throw std::out_of_range("row outside the list");
  return rows_.At(index);
}

void RowList::SetItemIndex(int index) { itemIndex_ = index; }

}  // namespace engine
