#include "screens/sim/ev_sim_hand_list.h"

#include <algorithm>

#include "screens/common/play_widgets.h"
#include "sim/evsim_table.h"

namespace screens {

EvSimHandList::EvSimHandList(const vp::sim::HandStore& store, const vp::sim::EvSimCodes& bestEv, const vp::sim::EvSimCodes& chart,
                             QObject* parent)
    : QAbstractTableModel(parent), store_(store), bestEv_(bestEv), chart_(chart) {}

void EvSimHandList::showAll(Kind kind) {
    beginResetModel();
    kind_ = kind;
    allRows_ = std::min(store_.size(), kMaxAllHandsRows);
    differing_.clear();
    differing_.shrink_to_fit();
    endResetModel();
}

void EvSimHandList::showDiffering(std::vector<std::uint32_t> hands) {
    beginResetModel();
    kind_ = Kind::Differing;
    differing_ = std::move(hands);
    allRows_ = 0;
    endResetModel();
}

void EvSimHandList::clearList() {
    beginResetModel();
    kind_ = Kind::None;
    allRows_ = 0;
    differing_.clear();
    differing_.shrink_to_fit();
    endResetModel();
}

int EvSimHandList::handRows() const {
    switch (kind_) {
        case Kind::None: return 0;
        case Kind::Differing: return static_cast<int>(differing_.size());
        default: return static_cast<int>(allRows_);
    }
}

std::int64_t EvSimHandList::handAt(int row) const {
    if (row < 0 || row >= handRows()) return 0;
    return kind_ == Kind::Differing ? differing_[static_cast<std::size_t>(row)] : row + 1;
}

QString EvSimHandList::cell(int row, int col) const {
    const std::int64_t n = handAt(row);
    if (n < 1 || n > store_.size()) return {};
    const auto code = [n](const vp::sim::EvSimCodes& codes) {
        return n <= static_cast<std::int64_t>(codes.size()) ? fromStd(vp::sim::evSimCodeText(codes[static_cast<std::size_t>(n - 1)]))
                                                          : QString();
    };
    switch (col) {
        case 0: return QString::number(n);
        case 1: return fromStd(vp::sim::cardLabelsText(store_.hand(n), 0));
        case 2: return fromStd(vp::sim::cardLabelsText(store_.hand(n), 5));
        case 3: return code(bestEv_);
        case 4: return code(chart_);
        default: return {};
    }
}

int EvSimHandList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : handRows(); }

int EvSimHandList::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || kind_ == Kind::None) return 0;
    return kind_ == Kind::Dealt ? 3 : 5;
}

QVariant EvSimHandList::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() > 0) return int(Qt::AlignCenter);
    return {};
}

QVariant EvSimHandList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kHeaders[] = {"回数", "配られるカード", "交換用のカード", "期待値", "戦略"};
    return section >= 0 && section < 5 ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

}  // namespace screens
