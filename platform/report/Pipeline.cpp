/*
 * Out-of-line destructor of the abstract dataset interface.
 */
#include "platform/report/Pipeline.h"

namespace report {

Pipeline::~Pipeline() = default;

} // namespace report
