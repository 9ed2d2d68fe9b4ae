#pragma once

// The three kinds of quest the report shows.
enum class QuestKind { DeliverItem = 1, ReturnItem = 2, Raubritter = 3 };
