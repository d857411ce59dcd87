#pragma once

#include "FileHostEncoders.h"

struct ProjectModel;

// The encoders of the loaded project's signals: the text of each signal id
// before its first "-".
class ProjectEncoders : public FileHostEncoders
{
public:
    explicit ProjectEncoders(const ProjectModel &model) : model_(model) {}
    bool isProjectEncoder(const QString &encoder) const override;

private:
    const ProjectModel &model_;
};
