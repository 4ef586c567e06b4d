// The documents the posting driver saves, drawn from a seed: step n of seed s is always the same plan,
// whichever copy of the driver takes it up after a kill. A plan says what to do; which stored document
// an edit or delete meets is chosen among those present when the step runs.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace reliability {

enum class Op { New, Edit, Delete, Cancel };
QString opName(Op op);
std::optional<Op> opFromName(const QString& name);

struct LinePlan {
    QString item;                  // empty: a line without a stock code
    double large = 0, small = 0;   // quantities as the quantity dialog gives them
    std::optional<double> price;   // a typed foreign unit price; none: the proposal stands
};

struct StepPlan {
    Op op = Op::New;
    QString client;
    std::optional<double> rate;    // a rate typed over the currency's
    double deposit = 0;
    double discountRate = 0;
    std::vector<LinePlan> lines;   // New and Cancel: every line; Edit: the lines added
    std::optional<double> firstLineQuantity;   // Edit: the first line's quantity typed again, in small units
    bool removeLastLine = false;   // Edit: the last line deleted when there are two or more
    quint64 pick = 0;              // Edit and Delete: which stored document (modulo their count)
};

// The masters a prepared folder holds and the plans draw from.
QStringList sequenceClients();
QStringList sequenceItems();

StepPlan planStep(quint64 seed, int step, std::optional<Op> forced = {});

}  // namespace reliability
