-- Names of multi-column books: the book's own name and each column's title, both empty
-- (NULL) where they are the subject's name.
ALTER TABLE ASONCOLNDX ADD COLUMN LongName TEXT COLLATE CHINESE_PRC_CI_AS;
ALTER TABLE ASONCOL ADD COLUMN LongName TEXT COLLATE CHINESE_PRC_CI_AS;
