// What assistive technologies are told about the controls that Qt has no interface for: a drop-down is
// a combo box with a value, a disclosure header a button that expands.
#pragma once

namespace tovrin {

/// Installs the interfaces once; every such control calls it.
void installAccessibleControls();

/// The dynamic property that marks a disclosure's header.
inline constexpr const char* disclosureHeaderProperty = "disclosureOpen";

} // namespace tovrin
