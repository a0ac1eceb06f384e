/*
 * Keeps the process-wide register of notification records, so that a pointer arriving in a message
 * can be checked and each posted copy is freed once. Sent records belong to their sender and are
 * only counted between BeginSend and EndSend. NewPosted makes heap copies, which are freed through
 * Release, by the loss of their target or source window, or by falling out of the foreign queue.
 * One mutex guards all the tables.
 */
#include "NoxNotification.h"
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

NoxNotification::NoxNotification()
    : pSource(nullptr), SourceClass("Unknown"), nCode(0), nValue(0), nResult(1), bFlag(false), hMenu(nullptr)
{
}

bool NoxNotification::IsNotification(UINT message, WPARAM wParam)
{
    // Both ends of the range count, and all marker bits must be set in wParam; further bits do not
    // matter.
    return message >= NOXN_FIRST && message <= NOXN_LAST && (wParam & NOXN_MARKER_POSTED) == NOXN_MARKER_POSTED;
}

namespace {
struct Records
{
    std::mutex lock;
    // Sent records with their nesting count; posted copies with -1.
    std::unordered_map<const void*, int> live;
    // The framework window each posted copy is on its way to (none while a
    // window reads it).
    std::unordered_map<const void*, HWND> target;
    // Copies passed to HandOver, oldest first. An entry may outlive its copy, because Release does
    // not search this queue.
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
// Sending the same record again while it is under way raises its count from 1 to 2, so the inner
// EndSend leaves it known and only the outer one removes it. A posted copy keeps its -1.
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

// The copy has no target yet; until SetTarget names one, ReleaseFor cannot find it.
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

// The address is only looked up, not read through, so a pointer from an arbitrary message may be
// asked about.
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
        // Taken out under the lock before the delete, so a second Release of the same copy finds
        // no entry and returns.
        r.live.erase(it);
        r.target.erase(record);
    }
    delete record;
}

// A null target takes the copy out of reach of ReleaseFor, so a window destroyed while reading it
// does not free it underneath the reader.
void SetTarget(NoxNotification* record, HWND target)
{
    Records& r = TheRecords();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.live.find(record);
    if (it == r.live.end() || it->second >= 0)
        return;
    if (target)
        r.target[record] = target;
    else
        r.target.erase(record);
}

void ReleaseFor(HWND window)
{
    if (!window)
        return;
    std::vector<NoxNotification*> lost;
    {
        Records& r = TheRecords();
        std::lock_guard<std::mutex> guard(r.lock);
        for (auto it = r.target.begin(); it != r.target.end();) {
            if (it->second == window) {
                lost.push_back((NoxNotification*)it->first);
                // Must come before the erase below, which ends the life of the entry the key is
                // read from.
                r.live.erase(it->first);
                it = r.target.erase(it);
            } else
                ++it;
        }
    }
    for (NoxNotification* record : lost)
        delete record;
}

void ReleaseFrom(const CNoxWindow* source)
{
    if (!source)
        return;
    std::vector<NoxNotification*> lost;
    {
        Records& r = TheRecords();
        std::lock_guard<std::mutex> guard(r.lock);
        for (auto it = r.target.begin(); it != r.target.end();) {
            NoxNotification* record = (NoxNotification*)it->first;
            if (record->pSource == source) {
                lost.push_back(record);
                r.live.erase(record);
                it = r.target.erase(it);
            } else
                ++it;
        }
        for (auto it = r.foreign.begin(); it != r.foreign.end();) {
            auto live = r.live.find(*it);
            // The lookup has to come before pSource is read, as the queued pointer may belong to a
            // copy already freed.
            if (live != r.live.end() && live->second < 0 && (*it)->pSource == source) {
                lost.push_back(*it);
                r.live.erase(live);
                it = r.foreign.erase(it);
            } else
                ++it;
        }
    }
    for (NoxNotification* record : lost)
        delete record;
}

int PostedCount()
{
    Records& r = TheRecords();
    std::lock_guard<std::mutex> guard(r.lock);
    int n = 0;
    for (const auto& entry : r.live)
        if (entry.second < 0)
            ++n;
    return n;
}

void HandOver(NoxNotification* record)
{
    NoxNotification* old = nullptr;
    {
        Records& r = TheRecords();
        std::lock_guard<std::mutex> guard(r.lock);
        r.foreign.push_back(record);
        if ((int)r.foreign.size() > ForeignKeep) {
            // Only remembered here: Release takes the same mutex, which is not recursive, so it
            // must wait until this block has given up the lock.
            old = r.foreign.front();
            r.foreign.pop_front();
        }
    }
    if (old)
        Release(old);
}
} // namespace NoxNotificationRecords
