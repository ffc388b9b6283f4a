#pragma once
// What grade says about the networks themselves, beside the checks: the
// parts of a drawing the catalogue has no record of, and which files hold
// the same network, or nearly the same, as others.
//
// Same network: equal fingerprints (figures moved, renamed or drawn in
// another order change nothing). Nearly the same: of two different
// networks, the weighted Jaccard index of their Weisfeiler-Lehman features
// (each figure alone, and with its cables and neighbours) is at least
// kSimilarFrom, that is two networks of one size share at least 6 of 7
// features. One added cable or one changed length changes the features of
// its two ends only, so a copy of a class-sized network with such a change
// stays near 0.9, while two students' own networks share little more than
// their bare figure kinds (about a third). Files with no live cable are left
// out: an empty sheet is nobody's copy.

#include "cli/GradeReport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qvx {
class TDelayCatalogue;
class TDrawingDesktop;
}  // namespace qvx

namespace qvx::cli {

constexpr double kSimilarFrom = 0.75;

// "link A - B: cable kind 0 mark 99 not in the catalogue", "hub H: model 7 not in the catalogue".
QStringList MissingRecordTexts(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue);

// The row's missing records and the fingerprint of its network.
void AnalyseNetwork(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue, TGradeRow& row);

struct TNetworkFindings {
    // Files (row indexes, in row order) holding one network, two or more each.
    std::vector<std::vector<int>> SameNetwork;
    // Two networks nearly alike, each by the files that hold it.
    struct TSimilar {
        std::vector<int> A;
        std::vector<int> B;
        double Similarity = 0;
    };
    std::vector<TSimilar> Similar;
    // Files of one student (the same family and group) holding different networks.
    struct TSameStudent {
        std::vector<int> Rows;
        QString Family;
        QString Group;
    };
    std::vector<TSameStudent> SameStudent;
};

// Compares the networks of the rows.
TNetworkFindings FindNetworks(const std::vector<TGradeRow>& rows);
// Fills the rows' SameNetworkAs and SimilarTo from the findings.
void NoteNetworks(const TNetworkFindings& findings, std::vector<TGradeRow>& rows);
// "same network: a.npr, b.npr", "similar network (93 %): a.npr ~ c.npr",
// "same student, different networks: a.npr, d.npr (Иванов, ИВТ-21)";
// unprintable characters escaped.
QStringList NetworkLines(const TNetworkFindings& findings, const std::vector<TGradeRow>& rows);
// The page's section of the same, empty when there is nothing to say.
QString NetworkHtml(const TNetworkFindings& findings, const std::vector<TGradeRow>& rows);
// The CSV cells of a row: missing catalogue records, same network as, similar to.
QStringList NetworkCsvCells(const TGradeRow& row);
extern const char* const kNetworkCsvHeader[3];
// "93 %": the share floored, so only equal networks show 100.
QString SimilarityPercent(double similarity);

}  // namespace qvx::cli
