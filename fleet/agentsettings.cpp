// SPDX-License-Identifier: Apache-2.0
// Reading and writing an agent's settings through its binding.
#include "fleet/agentsettings.h"

#include "platform/store/events.h"

namespace quillon {

AgentSettings settingsOf(const Binding &binding)
{
    AgentSettings s;
    s.name = binding.Name();
    s.active = binding.Active();
    s.eventMask = binding.EventMask();
    s.handlerClassId = binding.HandlerClassID();
    const Schedule schedule = binding.schedule();
    s.schedule.type = schedule.Type();
    s.schedule.interval = schedule.interval();
    s.schedule.days = schedule.Days();
    s.schedule.at = schedule.At();
    s.schedule.start = schedule.StartTime();
    s.schedule.end = schedule.EndTime();
    return s;
}

void writeSettings(const AgentSettings &settings, const AgentSettings *current, Binding &binding)
{
    const ScheduleValues &wanted = settings.schedule;
    const ScheduleValues had = current ? current->schedule : ScheduleValues{};
    if (wanted != had) {
        Schedule schedule = binding.schedule();
        schedule.Clear();
        if (!wanted.isEmpty()) {
            schedule.SetAt(wanted.at);
            schedule.SetDays(wanted.days);
            schedule.SetEndTime(wanted.end);
            schedule.SetStartTime(wanted.start);
            schedule.Setinterval(wanted.interval);
            schedule.SetType(wanted.type);
        }
    }
    binding.SetName(settings.name);
    binding.SetActive(settings.active);
    binding.SetEventMask(settings.eventMask);
    binding.SetHandlerClassID(settings.handlerClassId);
}

QString FolderPlace::displayPath() const
{
    return QLatin1Char('\\') + storeName + (path == QLatin1String("\\") ? QString() : path);
}

QString childPath(const QString &parentPath, const QString &name)
{
    return (parentPath == QLatin1String("\\") ? QString() : parentPath) + QLatin1Char('\\') + name;
}

} // namespace quillon
