#pragma once
// A list of texts that shows nothing: the lists of a front end without a window. Sorted lists
// take the window's order; inserting, deleting and reading a row cost about log n.
// Threading: not synchronised; used on the thread that serves the jobs' hand-overs.
#include <functional>
#include <string>

#include "engine/host/job_window.h"
#include "engine/rows/row_chunks.h"

namespace engine {

class RowList final : public TextList {
 public:
  enum class Order { Sorted, AsAdded };

  // Sees every row as it is added, with the reason it came with (empty when none).
  using AddWatch = std::function<void(const std::string& row, const std::string& reason)>;

  explicit RowList(Order order, AddWatch onAdd = {});

  void Clear() override;
  void Add(const std::string& row) override;
  // The reason is only shown to onAdd; the list keeps the row alone.
  void AddWithReason(const std::string& row, const std::string& reason) override;
  void Delete(int index) override;  // an index outside the rows is ignored
  int Count() const override;
  const std::string& Row(int index) const override;  // throws std::out_of_range outside
  void SetItemIndex(int index) override;
  void SetColour(ListColour) override {}
  void RepaintNow() override {}

  int ItemIndex() const { return itemIndex_; }  // the last one set, -1 when none was

 private:
  Order order_;
  AddWatch onAdd_;
  RowChunks rows_;
  int itemIndex_ = -1;
};

}  // namespace engine
