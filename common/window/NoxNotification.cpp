#include "NoxNotification.h"
#include <deque>
#include <mutex>
#include <unordered_map>

NoxNotification::NoxNotification()
    : pSource(nullptr), SourceClass("Unknown"), nCode(0), nValue(0), nResult(1), bFlag(false), hMenu(nullptr)
{
}

bool NoxNotification::IsNotification(UINT message, WPARAM wParam)
{
    return message >= NOXN_FIRST && message <= NOXN_LAST && (wParam & NOXN_MARKER_POSTED) == NOXN_MARKER_POSTED;
}

namespace {
struct Records
{
    std::mutex lock;
    // Sent records with their nesting count; posted copies with -1.
    std::unordered_map<const void*, int> live;
    std::deque<NoxNotification*> foreign;
};

Records& TheRecords()
{
    static Records records;
    return records;
}
} // namespace

namespace NoxNotificationRecords
{
void BeginSend(NoxNotification* record)
{
    Records& r = TheRecords();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.live.find(record);
    if (it == r.live.end())
        r.live[record] = 1;
    else if (it->second > 0)
        ++it->second;
}

void EndSend(NoxNotification* record)
{
    Records& r = TheRecords();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.live.find(record);
    if (it != r.live.end() && it->second > 0 && --it->second == 0)
        r.live.erase(it);
}

NoxNotification* NewPosted(const NoxNotification& record)
{
    NoxNotification* copy = new NoxNotification(record);
    Records& r = TheRecords();
    std::lock_guard<std::mutex> guard(r.lock);
    r.live[copy] = -1;
    return copy;
}

bool IsPosted(const NoxNotification* record)
{
    Records& r = TheRecords();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.live.find(record);
    return it != r.live.end() && it->second < 0;
}

bool IsKnown(const void* record)
{
    if (!record)
        return false;
    Records& r = TheRecords();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.live.count(record) != 0;
}

void Release(NoxNotification* record)
{
    {
        Records& r = TheRecords();
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.live.find(record);
        if (it == r.live.end() || it->second >= 0)
            return; // only posted copies are the framework's to free
        r.live.erase(it);
    }
    delete record;
}

void HandOver(NoxNotification* record)
{
    NoxNotification* old = nullptr;
    {
        Records& r = TheRecords();
        std::lock_guard<std::mutex> guard(r.lock);
        r.foreign.push_back(record);
        if ((int)r.foreign.size() > ForeignKeep) {
            old = r.foreign.front();
            r.foreign.pop_front();
        }
    }
    if (old)
        Release(old);
}
} // namespace NoxNotificationRecords
