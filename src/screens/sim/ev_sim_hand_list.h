// The list MG3 of VP期待値シュミレーション: a table model over the screen's
// store of dealt hands and the codes of its two runs.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "sim/evsim_run.h"
#include "sim/evsim_store.h"

namespace screens {

// The hands listed in MG3: all stored hands (at most the first 10,000), the
// same with both results, or every hand whose two results differ. Card labels
// and codes are made when a row is shown.
class EvSimHandList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { None, Dealt, Results, Differing };
    static constexpr std::int64_t kMaxAllHandsRows = 10'000;

    EvSimHandList(const vp::sim::HandStore& store, const vp::sim::EvSimCodes& bestEv, const vp::sim::EvSimCodes& chart,
                  QObject* parent);

    void showAll(Kind kind);  // Dealt or Results
    void showDiffering(std::vector<std::uint32_t> hands);
    void clearList();

    Kind kind() const { return kind_; }
    // Hand number of a row (0-based), 0 when there is none.
    std::int64_t handAt(int row) const;
    int handRows() const;
    // The hands of the differing list, in order.
    const std::vector<std::uint32_t>& differingHands() const { return differing_; }
    // The texts of a row, columns 0..4, as shown.
    QString cell(int row, int col) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const vp::sim::HandStore& store_;
    const vp::sim::EvSimCodes& bestEv_;
    const vp::sim::EvSimCodes& chart_;
    Kind kind_ = Kind::None;
    std::int64_t allRows_ = 0;
    std::vector<std::uint32_t> differing_;
};

}  // namespace screens
