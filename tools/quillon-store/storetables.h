// SPDX-License-Identifier: Apache-2.0
// The store's tables as the copy reads and writes them and its check
// compares them: every table but meta (a new store writes its own), in an
// order where each row's references are already written, with every
// column and the key the rows are read in. `user` is quoted where it is a
// column name.
#pragma once

namespace quillon {

struct StoreTable
{
    const char *name;
    const char *columns;
    const char *order;
};

inline constexpr StoreTable kStoreTables[] = {
    {"handlers", "id, name, class_id", "id"},
    {"stores", "id, entry_id, name, provider, root_folder", "id"},
    {"folders", "id, entry_id, store, parent, name, creator", "id"},
    {"access", "folder, \"user\", rights", "folder, \"user\""},
    {"messages", "id, entry_id, folder, hidden, class, subject, created, modified, creator, "
                 "modifier, version",
     "id"},
    {"fields", "message, tag, name, type, value", "message, tag, name"},
    {"attachments", "message, position, name, data", "message, position"},
    {"bindings", "id, folder, entry_id, name, active, event_mask, handler_class, companion_id, "
                 "schedule_type, schedule_interval, schedule_days, schedule_at, schedule_start, "
                 "schedule_end, version",
     "id"},
};

} // namespace quillon
