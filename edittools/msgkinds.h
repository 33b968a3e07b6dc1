// msgkinds.h - the message window kinds the editing tools show, with their
// lines centred.
#pragma once
#include <cstdint>

#include "common/msgdialog.h"

constexpr uint16_t MSGW_ERROR_CENTERED = uint16_t(MSGW_ERROR) | uint16_t(MSGW_CENTER_LINES);
constexpr uint16_t MSGW_WARN_CENTERED = uint16_t(MSGW_WARN) | uint16_t(MSGW_CENTER_LINES);
