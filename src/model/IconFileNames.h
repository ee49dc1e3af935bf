#pragma once

#include <QList>
#include <QString>
#include <memory>

class Link;
class OrbelProfile;

// The icon file names of a page's links. A page folder keeps one file for each name, so a name must
// stand for one picture: links read from older or hand-made pages, or built from a description without
// names, may share a name (every link written without one reads back as "default.png") while their
// pictures differ, and saving them as they are would write one link's picture over another's.
namespace IconFileNames {

// The name a link without one of its own is written with, and the file that holds the default picture.
extern const QString defaultName;

// True for a name the profile file keeps as it is and that names one file inside the icons folder.
bool isUsable(const QString& name);

// True when link, with the picture it holds now, needs a fresh name before the page is saved: its
// picture is its own (not the default image) and its name is unusable, "default.png" (the default
// picture's file), or used by another link of profile for a different picture.
bool needsFreshName(const OrbelProfile& profile, const Link& link);

struct Rename
{
    std::shared_ptr<Link> link;
    QString oldName;
};
using Renames = QList<Rename>;

// Makes every name of profile stand for one picture, in page order: the first link to use a name keeps
// it; a later link with its own picture that cannot keep its name gets a fresh "icon_%d.png" that no
// other link of the page uses (links with the same picture share one), and a later link with the
// default image that cannot keep its name gets "default.png". What it changed, to put back when the
// save fails.
Renames separate(OrbelProfile& profile);
void undo(const Renames& renames);

} // namespace IconFileNames
