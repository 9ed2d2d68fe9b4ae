#pragma once

// Command numbers. The program's own are 32771 to 32774 and 32779 to 32782; the others
// keep the numbers the classic document/view frameworks give these commands,
// and the two bar toggles equal the window numbers of the bars they toggle.
enum CommandId : int {
    ID_VIEW_FIRSTPAGE = 32771,
    ID_VIEW_NEXTPAGE = 32772,
    ID_VIEW_PREVIOUSPAGE = 32773,
    ID_VIEW_LASTPAGE = 32774,
    ID_VIEW_PAGEMODE = 32779,
    ID_FILE_GAME_FOLDER = 32780,
    ID_VIEW_FOLLOW_SAVES = 32781,
    ID_VIEW_QUEST_MAP = 32782,

    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    // The recent game folders, the first of them the last used.
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57619,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,

    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Status-bar indicator panes.
enum IndicatorId : int {
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
};
