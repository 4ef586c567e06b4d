/*
 * Turns a seed and a step number into a fixed plan for one save, and maps ops to and from the
 * names used in the log and on the driver's command line. planStep seeds a fresh generator from
 * the seed and the step alone. It then draws the op, client, rate, deposit, discount, lines and
 * edit details in a fixed order, so the same pair always yields the same plan.
 */
#include "tests/reliability/DocumentSequence.h"

#include <random>

namespace reliability {

QString opName(Op op)
{
    switch (op) {
    case Op::New: return QStringLiteral("new");
    case Op::Edit: return QStringLiteral("edit");
    case Op::Delete: return QStringLiteral("delete");
    case Op::Cancel: return QStringLiteral("cancel");
    }
    // An out-of-range op gives an empty name.
    return {};
}

std::optional<Op> opFromName(const QString& name)
{
    for (Op op : {Op::New, Op::Edit, Op::Delete, Op::Cancel})
        if (opName(op) == name)
            return op;
    return std::nullopt;
}

// C2 and C4 trade in USD; S1 has twelve pieces to its box.
QStringList sequenceClients() { return {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4")}; }
QStringList sequenceItems()
{
    return {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4"), QStringLiteral("S5")};
}

StepPlan planStep(quint64 seed, int step, std::optional<Op> forced)
{
    // Both 32-bit halves of the seed go in, so seeds differing only above bit 31 still give
    // different plans.
    std::seed_seq sequence{quint32(seed), quint32(seed >> 32), quint32(step)};
    std::mt19937_64 random(sequence);
    const auto below = [&random](int n) { return int(random() % quint64(n)); };
    StepPlan plan;
    const int roll = below(100);
    // The op is drawn even when forced, so later draws match the unforced plan. Rolls 0–39 give
    // new, 40–69 edit, 70–84 delete and 85–99 cancel.
    plan.op = roll < 40 ? Op::New : roll < 70 ? Op::Edit : roll < 85 ? Op::Delete : Op::Cancel;
    if (forced)
        plan.op = *forced;
    const QStringList clients = sequenceClients();
    const QStringList items = sequenceItems();
    plan.client = clients[below(int(clients.size()))];
    if ((plan.client == QLatin1String("C2") || plan.client == QLatin1String("C4")) && below(2))
        plan.rate = 7.7 + below(21) / 100.0;
    // One plan in three has a deposit, in quarters from 0 to 99.75. One in three draws a discount
    // of 0, 5 or 10.
    plan.deposit = below(3) == 0 ? below(400) / 4.0 : 0.0;
    plan.discountRate = below(3) == 0 ? below(3) * 5.0 : 0.0;
    const int lines = plan.op == Op::Edit ? below(2) : 1 + below(4);
    for (int i = 0; i < lines; ++i) {
        LinePlan line;
        line.item = below(10) == 0 ? QString() : items[below(int(items.size()))];
        line.large = line.item == QLatin1String("S1") ? below(3) : 0;
        line.small = 1 + below(7);
        // The extra draw happens only for lines with an item, because of the short-circuit.
        // Itemless lines always get a price, from 0.50 to 40.49.
        if (line.item.isEmpty() || below(2))
            line.price = 0.5 + below(4000) / 100.0;
        plan.lines.push_back(line);
    }
    if (below(2))
        plan.firstLineQuantity = 1 + below(9);
    plan.removeLastLine = below(3) == 0;
    plan.pick = random();
    return plan;
}

}  // namespace reliability
