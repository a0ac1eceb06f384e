// The room of the unit's SAE J1939 configuration page: the variable (SDN)
// entries and the gap entries it holds. The page builder leaves out what
// does not fit; the J1939 editor refuses a list that would not fit.
#pragma once

namespace j1939page {

constexpr int SDN_ENTRIES = 100;
constexpr int GAP_ENTRIES = 60;

} // namespace j1939page
