#pragma once
// The communications page's resources: the symbols of its template and controls, as the language file
// keys them. Several numbers are shared with other windows' controls, whose names are entered there.
#include "toolkit/resources/ResourceTables.h"

#define VANTOR_CHAT_SYMBOLS(X) \
    X(IDC_CHAT_USERS, 1017) \
    X(IDC_CHAT_CONTRA, 1343) \
    X(IDC_CHAT_CALL, 5063) \
    X(IDC_CHAT_FULLNAME, 5073) \
    X(IDC_CHAT_USER, 5074) \
    X(IDC_CHAT_STATUS, 5075) \
    X(IDC_CHAT_RINGGROUP, 5079) \
    X(IDC_CHAT_DIAL, 5107) \
    X(IDC_CHAT_FIRM, 5112) \
    X(IDC_CHAT_HANGUP, 5121) \
    X(IDC_CHAT_HOLD, 5123) \
    X(IDC_CHAT_VIEW, 5124) \
    X(IDC_CHAT_MUTE, 5148) \
    X(IDC_CHAT_INPUT, 5161) \
    X(IDC_CHAT_OFF, 5166) \
    X(IDC_CHAT_PHONE, 5170) \
    X(IDC_CHAT_RINGER, 5182) \
    X(IDC_CHAT_SEND, 5189) \
    X(IDC_CHAT_VOICE, 5217) \
    X(IDD_CHAT, 5225)

VANTOR_CHAT_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the page's symbols and its template (RegisterNewsChartIpoResources calls it).
void RegisterChatResources();
