CREATE TABLE t(a TEXT, "b;c" INT, [d;e] BLOB, `f;g` REAL);
INSERT INTO t VALUES('it''s; here', 1, x'00', 2.5); -- comment; here
/* block; comment */ SELECT 1;;
