#include "wawBytes.h"

#include <algorithm>

void TwawBiffStream::Record(quint16 type, const QByteArray &data)
{
    constexpr qsizetype kMax = 8224;
    qsizetype at = 0;
    do {
        const qsizetype n = std::min(kMax, data.size() - at);
        TwawBytes w(m_data);
        w.u16(at == 0 ? type : 0x003C);
        w.u16(quint32(n));
        m_data.append(data.constData() + at, n);
        at += n;
    } while (at < data.size());
}
