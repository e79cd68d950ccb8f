#include "marking.h"

namespace tilvar {

void applyMarking(ui::CheckList& list, Marking marking, const std::function<bool(int row)>& tickable) {
    const auto canTick = [&](int row) { return !tickable || tickable(row); };
    const auto tickRange = [&](int from, int to) {
        for (int row = from; row <= to; ++row)
            if (canTick(row)) list.setChecked(row, true);
    };
    const int current = list.current();
    switch (marking) {
        case Marking::All: tickRange(0, list.count() - 1); break;
        case Marking::None:
            for (int row = 0; row < list.count(); ++row) list.setChecked(row, false);
            break;
        case Marking::Current:
            if (current >= 0 && (list.checked(current) || canTick(current))) list.setChecked(current, !list.checked(current));
            break;
        case Marking::Invert:
            for (int row = 0; row < list.count(); ++row)
                if (list.checked(row) || canTick(row)) list.setChecked(row, !list.checked(row));
            break;
        case Marking::ToEnd:
            if (current >= 0) tickRange(current, list.count() - 1);
            break;
        case Marking::ToStart:
            if (current >= 0) tickRange(0, current);
            break;
    }
}

}  // namespace tilvar
