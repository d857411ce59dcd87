/*
 * Keeps the position of the last camera answer in the signal and group lists: replace appends the
 * cameras and one group after the existing entries and records where they went, stillLast checks
 * that the lists still end with exactly that block, and forget drops the record.
 */
#include "CameraGroup.h"

int CameraGroup::replace(QList<signal_data> &signalList, QList<group_data> &groupList,
                         const QList<signal_data> &cameras)
{
    // Only the previous block is removed, from its base to the end: with base 10 and 3 cameras the
    // lists must hold 13 signals and have that group as the last one.
    if (stillLast(signalList, groupList)) {
        while (signalList.size() > signalBase_)
            signalList.removeLast();
        groupList.removeLast();
    }
    group_data group;
    signalBase_ = signalList.size();
    ids_.clear();
    for (const signal_data &camera : cameras) {
        group.signalIndexes.append(signalList.size());
        signalList.append(camera);
        ids_.append(camera.ip);
    }
    groupList.append(group);
    groupIndex_ = groupList.size() - 1;
    return groupIndex_;
}

void CameraGroup::forget()
{
    signalBase_ = -1;
    groupIndex_ = -1;
    ids_.clear();
}

bool CameraGroup::stillLast(const QList<signal_data> &signalList, const QList<group_data> &groupList) const
{
    if (signalBase_ < 0 || groupIndex_ < 0)
        return false;
    if (signalList.size() != signalBase_ + ids_.size() || groupList.size() != groupIndex_ + 1)
        return false;
    const group_data &group = groupList.last();
    // A name, multi indexes, a moved index, another ip or a preview on a camera are not as replace
    // left them, so the old block stays and the new one follows it.
    if (!group.name.isEmpty() || !group.multiIndexes.isEmpty() || group.signalIndexes.size() != ids_.size())
        return false;
    for (int i = 0; i < ids_.size(); ++i) {
        if (group.signalIndexes.at(i) != signalBase_ + i || signalList.at(signalBase_ + i).ip != ids_.at(i) ||
            signalList.at(signalBase_ + i).hasPreview)
            return false;
    }
    return true;
}
