#pragma once
// The one way to make a table object: WholeTable<CCurrencyDataObject> list(registry), or
// std::make_unique<WholeTable<CCurrencyDataObject>>(registry) held as a CCurrencyDataObject.
//
// Rows arrive on the messaging library's thread as soon as a stream is open, and they are handed
// to the object's virtual row operations. So the stream must not be open while the object is still
// being built (the operations and members of the classes not yet built would be used) nor while it
// is being torn down. WholeTable is the most derived class of every table object: it opens the
// stream, as the constructors asked, only once all of them have run, and closes it before any
// destructor does. The table object classes cannot be made without it. It brackets the object's
// life only: an owner still closes and reopens the stream whenever it likes in between.
#include "tables/FEDataObject.h"

#include <utility>

template <class T>
class WholeTable final : public T {
public:
    template <class... Args>
    explicit WholeTable(Args&&... args) : T(std::forward<Args>(args)...)
    {
        try {
            this->BecomeWhole();
        } catch (...) {
            this->EndWhole();
            throw;
        }
    }
    ~WholeTable() override { this->EndWhole(); }

private:
    void MadeByWholeTable() final {}
};
