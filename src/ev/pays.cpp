/*
 * Converts each money pay to a double, keeping the slot order.
 */
#include "ev/pays.h"

namespace vp {

PayTable payTableInMoney(const MoneyPayTable& pays) {
    PayTable table{};
    for (std::size_t slot = 0; slot < table.size(); ++slot) table[slot] = pays[slot].toDouble();
    return table;
}

}  // namespace vp
