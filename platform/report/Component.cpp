/*
 * Implements the value storage of report variables, where the variable's type picks one of three
 * slots. Also implements the deep copy of a sub-report, whose child section is copied rather than
 * shared.
 */
#include "platform/report/Component.h"

#include "platform/report/Section.h"

namespace report {

Component::~Component() = default;

QVariant Variable::value() const
{
    switch (type) {
    case VariableType::Currency:
        return m_currency.toDouble();
    case VariableType::Double:
        return m_number;
    case VariableType::String:
        return m_text;
    }
    return {};
}

void Variable::setValue(const QVariant &value)
{
    switch (type) {
    case VariableType::Currency:
        // Scaled(double) throws std::range_error for a non-finite or too-large amount; a QVariant
        // that does not convert reads as 0.
        m_currency = money::Scaled(value.toDouble());
        break;
    case VariableType::Double:
        m_number = value.toDouble();
        break;
    case VariableType::String:
        m_text = value.toString();
        break;
    }
}

void Variable::add(double amount)
{
    if (type == VariableType::Currency)
        m_currency += money::Scaled(amount);
    else if (type == VariableType::Double)
        m_number += amount;
}

// All three slots are cleared whatever the type, so a later change of type finds nothing left
// over.
void Variable::clear()
{
    m_currency = {};
    m_number = 0;
    m_text.clear();
}

SubReport::SubReport() : child(std::make_unique<Section>()) {}

SubReport::SubReport(const SubReport &other)
    : ComponentOf(other), child(std::make_unique<Section>(*other.child))
{
}

SubReport &SubReport::operator=(const SubReport &other)
{
    ComponentOf::operator=(other);
    child = std::make_unique<Section>(*other.child);
    return *this;
}

SubReport::~SubReport() = default;

} // namespace report
