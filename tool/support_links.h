// The vendor's support pages, opened in the default browser. One address for
// every language; the no-device page and the failure page open the same FAQ.
#ifndef KT731N2_SUPPORT_LINKS_H
#define KT731N2_SUPPORT_LINKS_H

inline constexpr char kSupportFaqUrl[] = "https://www.quorvane.com/support/faq/kt900";
inline constexpr char kSupportContactUrl[] = "https://www.quorvane.com/support/contact";

#endif  // KT731N2_SUPPORT_LINKS_H
