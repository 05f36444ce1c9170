#pragma once
// The rows of one list box: full paths kept as their exact bytes, turned into display text only
// when the view asks for a row. Threading: user-interface thread only, like every Qt model.
#include <QAbstractListModel>
#include <string>

#include "engine/rows/row_chunks.h"

namespace ui {

class PathListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum class Order { Sorted, Adding };  // case-insensitive text order, or order of adding

  explicit PathListModel(Order order, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Returns the index the row took. A reason that is not empty is the row's tooltip.
  int Add(const std::string& row, const std::string& reason = {});
  void Delete(int index);  // precondition: 0 <= index < Count()
  int Count() const { return rows_.Count(); }
  const std::string& Row(int index) const { return rows_.At(index); }  // same precondition
  std::string Reason(int index) const;                                 // same precondition
  void Clear();

 private:
  const Order order_;
  engine::RowChunks rows_;
  // Row by row beside rows_, kept only once a row with a reason was added, so that lists that
  // never hold one (the long source and target lists) pay nothing for it.
  engine::RowChunks reasons_;
  bool keeps_reasons_ = false;
};

}  // namespace ui
